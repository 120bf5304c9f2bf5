#pragma once
// One include for the physics layer.
#include "platform/physics/Collider.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/CollisionMesh.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TurningFrame.h"
