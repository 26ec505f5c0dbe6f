// The data check.
