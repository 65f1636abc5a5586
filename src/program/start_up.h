// What the program does once its start-up is over, before it reads its command line.
#pragma once

// Hands back to the system the pages of the program's own read-only segments (its code and
// constants) that are resident at this point. See start_up.cpp for why.
void hand_back_start_up_pages();
