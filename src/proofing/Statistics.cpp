#include "proofing/Statistics.h"
