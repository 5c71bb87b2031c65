#include "modules/stereo_sv_filter.h"
