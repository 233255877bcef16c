# Files of this area, relative to src/platform.
