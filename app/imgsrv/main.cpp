// klvimgsrv: the image conversion server. The command line is the client's
// process id.
#include "imgsrv/start.h"

int main(int argc, char** argv) { return kv::imgsrv::start(argc > 1 ? argv[1] : ""); }
