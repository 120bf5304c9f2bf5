// Input::GetKey: the window's keyboard state as SDL keeps it (all up while no window has focus).

#include <SDL2/SDL_keyboard.h>

#include "platform/input/Input.h"

namespace vornak::engine {

bool Input::GetKey(KeyCode key) {
    SDL_Scancode code = SDL_SCANCODE_UNKNOWN;
    switch (key) {
        case KeyCode::F1:
            code = SDL_SCANCODE_F1;
            break;
        case KeyCode::F2:
            code = SDL_SCANCODE_F2;
            break;
        case KeyCode::F3:
            code = SDL_SCANCODE_F3;
            break;
        case KeyCode::Space:
            code = SDL_SCANCODE_SPACE;
            break;
        case KeyCode::Escape:
            code = SDL_SCANCODE_ESCAPE;
            break;
    }
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    return keys && code > SDL_SCANCODE_UNKNOWN && code < count && keys[code] != 0;
}

}  // namespace vornak::engine
