// The save of the entry window.
