/* A DLL that only carries a version resource, for the existing-file tests. */
int orvex_version_dll;
