#include "system/integration_hooks.h"

#include "engine/installation.h"
#include "system/components.h"
#include "system/fonts.h"
#include "system/self_register.h"

namespace {

const ItemIntegration item_integration = {register_component, register_shared_file, install_font,
                                          remove_font, self_register};

}  // namespace

void install_integration_hooks() { set_item_integration(&item_integration); }
