# Sources of this part of the framework, relative to src/framework/.
list(APPEND FRAMEWORK_SOURCES)
list(APPEND FRAMEWORK_DEPS)
