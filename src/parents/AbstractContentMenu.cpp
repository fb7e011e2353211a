/*
 * Ignores visibility changes by default; pages that react override this.
 */
#include "parents/AbstractContentMenu.h"

void AbstractContentMenu::SetVisibility(bool) {}
