#pragma once

#include "Artwork.h"

#include <vector>

namespace assets {

// The two status pictures of the task window's activity grid:
// "ic/tarefa_cumprida.png" (done) and "ic/tarefa_pendente.png" (not done).
std::vector<Picture> taskStatusPictures();

} // namespace assets
