# Tests of ui/permissions.
