// The toolbar and the ledger grid commands.
