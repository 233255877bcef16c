# Tests of the pins part.
