// A bare SDL window drawn once by the software renderer, the floor the
// desktop's start is measured against (bench/desktop.sh).
#include <SDL.h>

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 540, 960, 0);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE) : NULL;
    if (!r) return 1;
    SDL_SetRenderDrawColor(r, 79, 195, 247, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    for (SDL_Event e; SDL_WaitEvent(&e);) {
        if (e.type == SDL_QUIT) break;
    }
    SDL_Quit();
    return 0;
}
