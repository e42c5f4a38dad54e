#include "sdk/screens/TESSELUIViewController.h"

void TESSELUIViewController::closingView() {
    // A screen never shown has no view to take away; asking for one would make it.
    if (isViewLoaded())
        view()->removeFromSuperview();
}
