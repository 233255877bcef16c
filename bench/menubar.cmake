# The tray panel's drawn cards: rendering the running-apps card against a plain list widget.
list(APPEND BRIMORA_BENCH_SOURCES menubar/MenuBarCardsBench.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_menubar Qt6::Widgets)
