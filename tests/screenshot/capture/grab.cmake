# Tests of the capture core's grab part.
