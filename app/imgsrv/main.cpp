// klvimgsrv: the image conversion server. Argument 1 is the client's
// process id, argument 2 the registry folder the client uses.
#include "imgsrv/server.h"

int main(int argc, char** argv) { return kv::imgsrv::serve(argc, argv); }
