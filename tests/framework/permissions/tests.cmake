# Tests of framework/permissions.
