// Version of the common library carried by every plug-in.
const char* KvotLibVersion() { return "KVOT_Lib 1.0"; }
