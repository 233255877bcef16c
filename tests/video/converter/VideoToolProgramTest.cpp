// The real program, read over the accessibility bus.
