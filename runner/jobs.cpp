// The job language (filled in with the runner).
