// Keeps the support library non-empty while a folder of it has no sources yet.
