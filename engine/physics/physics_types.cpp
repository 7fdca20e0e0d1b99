/*
 * Tells the content system which fields, methods and enum names the physics types have. Each
 * Describe hands a TypeBuilder pairs of a name and a member pointer, and RegisterPhysicsTypes
 * enters the enums, the classes and the LayerPair record in the TypeRegistry. A name is a string
 * apart from the member it stands for, so renaming the C++ member leaves the described name as it
 * was, and a new field needs a line in its class's Describe to be described at all.
 */
#include "engine/physics/physics_types_registry.h"

#include "engine/content/type_builder.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace lumora::engine {

// The box, sphere, capsule and mesh colliders pull these fields in with base<Collider>(), so a
// field added here reaches all four.
void Collider::Describe(TypeBuilder<Collider>& t) {
  t.field("isTrigger", &Collider::isTrigger).field("center", &Collider::center);
}

void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) {
  t.base<Collider>().field("size", &BoxCollider::size);
}

void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) {
  t.base<Collider>().field("radius", &SphereCollider::radius);
}

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
  t.base<Collider>()
      .field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height)
      .field("direction", &CapsuleCollider::direction);
}

void MeshCollider::Describe(TypeBuilder<MeshCollider>& t) {
  t.base<Collider>().field("sharedMesh", &MeshCollider::sharedMesh);
}

// There is no base<Collider>() here: center is listed directly and isTrigger is not described.
void CharacterController::Describe(TypeBuilder<CharacterController>& t) {
  t.field("center", &CharacterController::center)
      .field("radius", &CharacterController::radius)
      .field("height", &CharacterController::height)
      .field("slopeLimit", &CharacterController::slopeLimit)
      .field("stepOffset", &CharacterController::stepOffset)
      .field("skinWidth", &CharacterController::skinWidth)
      .field("minMoveDistance", &CharacterController::minMoveDistance);
}

// Velocity is not among the fields: PhysicsWorld reads and sets it on the Bullet body while the
// body exists.
void Rigidbody::Describe(TypeBuilder<Rigidbody>& t) {
  t.field("mass", &Rigidbody::mass)
      .field("drag", &Rigidbody::drag)
      .field("angularDrag", &Rigidbody::angularDrag)
      .field("useGravity", &Rigidbody::useGravity)
      .field("isKinematic", &Rigidbody::isKinematic)
      .field("constraints", &Rigidbody::constraints)
      .field("interpolation", &Rigidbody::interpolation)
      .method("WakeUp", &Rigidbody::WakeUp);
}

void LayerPair::Describe(TypeBuilder<LayerPair>& t) {
  t.field("a", &LayerPair::a).field("b", &LayerPair::b);
}

void PhysicsSettings::Describe(TypeBuilder<PhysicsSettings>& t) {
  t.field("gravity", &PhysicsSettings::gravity)
      .field("queriesHitTriggers", &PhysicsSettings::queriesHitTriggers)
      .field("ignoredLayerCollisions", &PhysicsSettings::ignoredLayerCollisions);
}

void RegisterPhysicsTypes(TypeRegistry& registry) {
  registry.Enum<CapsuleDirection>(
      "CapsuleDirection",
      {{"X", CapsuleDirection::X}, {"Y", CapsuleDirection::Y}, {"Z", CapsuleDirection::Z}});
  registry.Enum<RigidbodyInterpolation>("RigidbodyInterpolation",
                                        {{"None", RigidbodyInterpolation::None},
                                         {"Interpolate", RigidbodyInterpolation::Interpolate}});
  using C = RigidbodyConstraints;
  // These are bit flags, and the last three names are unions of the others: FreezePosition is 2 +
  // 4 + 8 = 14, FreezeRotation is 16 + 32 + 64 = 112 and FreezeAll is 126.
  registry.Enum<RigidbodyConstraints>("RigidbodyConstraints",
                                      {{"None", C::None},
                                       {"FreezePositionX", C::FreezePositionX},
                                       {"FreezePositionY", C::FreezePositionY},
                                       {"FreezePositionZ", C::FreezePositionZ},
                                       {"FreezeRotationX", C::FreezeRotationX},
                                       {"FreezeRotationY", C::FreezeRotationY},
                                       {"FreezeRotationZ", C::FreezeRotationZ},
                                       {"FreezePosition", C::FreezePosition},
                                       {"FreezeRotation", C::FreezeRotation},
                                       {"FreezeAll", C::FreezeAll}});
  registry.Register<Collider>("Collider");
  registry.Register<BoxCollider>("BoxCollider");
  registry.Register<SphereCollider>("SphereCollider");
  registry.Register<CapsuleCollider>("CapsuleCollider");
  registry.Register<MeshCollider>("MeshCollider");
  registry.Register<CharacterController>("CharacterController");
  registry.Register<Rigidbody>("Rigidbody");
  // A plain struct held by value in PhysicsSettings::ignoredLayerCollisions, entered as a record
  // and not through Register like the classes.
  registry.Record<LayerPair>("LayerPair");
  registry.Register<PhysicsSettings>("PhysicsSettings");
}

}  // namespace lumora::engine
