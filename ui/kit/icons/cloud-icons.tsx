import type { ReactElement, SVGProps } from 'react';

/** Our own line icons, drawn on the same 24-unit grid and stroke as the common set. */
export type CustomIconName = 'CloudAgent' | 'CloudAgents' | 'CloudCatalog';

// A cloud resting on y = 18: a left lobe, a tall middle lobe and a right lobe.
const CLOUD = 'M7 18a4 4 0 0 1-.6-7.96 5.5 5.5 0 0 1 10.7-.54A4.25 4.25 0 0 1 17.5 18Z';

const parts: Record<CustomIconName, ReactElement> = {
  CloudAgent: (
    <>
      <path d={CLOUD} />
      <path d="M10 13.5v1" />
      <path d="M14 13.5v1" />
    </>
  ),
  CloudAgents: (
    <>
      <path d="M3.4 14.2A3.6 3.6 0 0 1 4.6 7.3a4.9 4.9 0 0 1 8.9-2.1" />
      <g transform="translate(3.2 3.4) scale(0.86)">
        <path d={CLOUD} vectorEffect="non-scaling-stroke" />
        <path d="M10 13.5v1" vectorEffect="non-scaling-stroke" />
        <path d="M14 13.5v1" vectorEffect="non-scaling-stroke" />
      </g>
    </>
  ),
  CloudCatalog: (
    <>
      <path d={CLOUD} />
      <path d="M9.5 12.5h5" />
      <path d="M9.5 15.5h3" />
    </>
  ),
};

export function CustomIcon({
  name,
  size,
  color,
  ...props
}: { name: CustomIconName; size: number; color: string } & SVGProps<SVGSVGElement>) {
  return (
    <svg
      xmlns="http://www.w3.org/2000/svg"
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill="none"
      stroke={color}
      strokeWidth={2}
      strokeLinecap="round"
      strokeLinejoin="round"
      {...props}
    >
      {parts[name]}
    </svg>
  );
}
