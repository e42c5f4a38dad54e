/*
 * Supplies the class object for images, new on each call.
 */
#include "microedition/Image.h"

namespace midp {

Class* Image::getClass() const { return new ImageClass(); }

}  // namespace midp
