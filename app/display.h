// The display callback: one whole frame in its fixed drawing order.
#pragma once

void displayScene();
