# Tests of the capture core's delivery part.
