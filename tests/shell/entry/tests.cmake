# Quick actions and the tray icon image.
