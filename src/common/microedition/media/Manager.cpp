#include "microedition/media/Manager.h"

namespace midp {

void Manager::update() {}

}  // namespace midp
