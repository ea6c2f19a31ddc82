#include "app/Profile.h"
