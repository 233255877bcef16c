# Tests of the desktop part.
