#include "tower/FinishButtonBehaviour.h"

namespace vornak {

void FinishButtonBehaviour::OnCollisionEnter(const engine::Collision&) {
    if (FinishBehaviour* f = Finish.Get()) f->HasPressedTheButton = true;
}

// The button may be built as a trigger (so the ball lands on the finish itself, not on the
// button): touching it is pressing it all the same.
void FinishButtonBehaviour::OnTriggerEnter(engine::Collider*) {
    if (FinishBehaviour* f = Finish.Get()) f->HasPressedTheButton = true;
}

}  // namespace vornak
