# Tests of the capture core's toast part.
