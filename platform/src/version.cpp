// The platform substitutes' version text, shown by the job runner.
extern "C" const char* platformVersion() { return "Windows substitutes 1.0"; }
