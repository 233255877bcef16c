# Tests of the shell's palette area.
