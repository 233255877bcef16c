# Scrolling capture session tests.
