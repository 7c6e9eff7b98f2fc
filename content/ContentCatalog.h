#pragma once

// Registers every scene and template the game ships under its name or content path. The game calls it once at
// start; tests call it before loading content. Calling it again changes nothing.
void registerGameContent();
