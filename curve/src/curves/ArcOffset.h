// Arc offset: picked arcs and circles offset so that their radius changes by a value.
#pragma once

extern "C" int KvArcOffset(int idData);
