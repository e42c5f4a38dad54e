// The pictures of the social UI's own popups and dialogs: the panels of the sign-in-required,
// account-created, block-user and message popups, the contacts sign-in dialog's panel and the
// dark faces behind its two fields, the wide, orange and grey button faces the popups use
// beside the error popup's blue one, and the service-disabled dialog's return button.
#pragma once

#include "content/BundleBuilder.h"

namespace content::demo::social {

void writeSocialDialogPictures(BundleBuilder& bundle);

}  // namespace content::demo::social
