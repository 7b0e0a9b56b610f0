#include "src/app/LinkApp.h"

// Constructed before the framework starts and destroyed after it ends.
LinkApp theApp;
