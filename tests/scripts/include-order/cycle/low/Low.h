#pragma once
// Includes the folder above it, which includes this one: the cycle the check must name.
#include "high/High.h"
