// The cvx interface of the host, as the plug-ins see it.
#pragma once

#include "ostrel/types.h"
#include "ostrel/session.h"
#include "ostrel/part.h"
#include "ostrel/form.h"
#include "ostrel/view.h"
#include "ostrel/geom.h"
#include "ostrel/command.h"
#include "ostrel/modeling.h"
#include "ostrel/hole.h"
