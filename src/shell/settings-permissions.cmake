# Permissions tab.
