// The runner's process-level driver; filled in by the start-up work.
