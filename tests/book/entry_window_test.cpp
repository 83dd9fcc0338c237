// The entry window as a person uses it.
