# Scrolling capture HUD tests.
