// The action family's tables, one per group, registered in order.
#pragma once

void Action_RegisterMotion();
void Action_RegisterGame();
void Action_RegisterParticles();
