# The home page and the tool chooser.
