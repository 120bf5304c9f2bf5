/*
 * Forwards the component's Start to the publisher SDK's consent banner.
 */
#include "experiments/showGDPR.h"

#include "platform/sdk/PublisherSdk.h"

namespace vornak {

void showGDPR::Start() {
    engine::PublisherSdk::ShowConsentBanner();
}

}  // namespace vornak
