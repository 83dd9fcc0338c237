// Printing the ledger grid.
