# Tests of the shell's window area.
