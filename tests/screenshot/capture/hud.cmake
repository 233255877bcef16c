# Tests of the hud part.
