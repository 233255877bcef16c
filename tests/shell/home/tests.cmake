# Tests of the shell's home area.
