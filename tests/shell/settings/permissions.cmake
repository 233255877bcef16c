# Permissions tab and home card tests.
